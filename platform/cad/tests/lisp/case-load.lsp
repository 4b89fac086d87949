;; load finds a file along the support path (".lsp" added when the name has none); findfile
;; gives the path, or nil.
;; expect: found part-helper.lsp|helper says hi|nil
(if (findfile "part-helper.lsp") (princ "found part-helper.lsp|"))
(load "part-helper")
(princ (helper-greeting))
(princ "|")
(princ (findfile "part-nothere.lsp"))
