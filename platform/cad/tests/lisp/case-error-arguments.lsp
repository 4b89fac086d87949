;; A user function given too few arguments, and a command-line load of a file that is missing.
;; expect: ; 错误: case-error-arguments.lsp 第 6 行, 函数 ADD2: 参数太少
;; run: (load "part-missing.lsp")
;; expect: LOAD 失败: "part-missing.lsp"
(defun add2 (a b) (+ a b))
(add2 1)
