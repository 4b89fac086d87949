; Loaded by case-error-nested.lsp.
(setq x 1)
(setq y (/ x 0))
