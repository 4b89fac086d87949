(load "other.lsp")
(defun	c:Tab
()
)
