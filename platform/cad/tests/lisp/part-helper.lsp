; Loaded by case-load.lsp.
(defun helper-greeting () "helper says hi")
