;; A form that is never closed is reported with the line it starts on; nothing of the file runs.
;; expect: ; 错误: case-error-unclosed.lsp 第 5 行: 表达式缺少右括号
;; absent: first
(princ "first")
(defun c:ktn_open ()
  (princ "x")
