;; A function the host does not know: the file, the line and the function are named, and the
;; rest of the file is not run.
;; expect: before
;; expect: ; 错误: case-error-unknown-function.lsp 第 8 行, 函数 VL-FROBNICATE: 没有定义的函数
;; absent: after
;; fixme: VL-FROBNICATE
(princ "before")
(princ (vl-frobnicate 1))
(princ "after")
