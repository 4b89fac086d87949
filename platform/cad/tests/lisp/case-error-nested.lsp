;; An error in a file that another file loads names the inner file and its line.
;; expect: ; 错误: part-bad.lsp 第 3 行, 函数 /: 除数为零
;; absent: after the load
(load "part-bad.lsp")
(princ "after the load")
