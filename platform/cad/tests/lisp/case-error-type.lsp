;; An argument of the wrong kind names the function it was given to.
;; expect: ; 错误: case-error-type.lsp 第 5 行, 函数 STRCAT: 参数类型错误: 1 不是字符串
;; run: KTN_TYPE
(defun c:ktn_type ()
  (strcat "a" 1))
