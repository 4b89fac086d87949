; The host's LISP subset in one file: functions with locals, conditions, loops, lists.
(defun fact (n) (if (<= n 1) 1 (* n (fact (1- n)))))
(defun c:ktn_demo (/ i l)
  (setq i 0 l '(1 "two" 3.0))
  (while (< i 3) (setq i (1+ i)))
  (repeat 2 (princ "x"))
  (foreach v l (princ v))
  (cond ((= i 3) (princ (strcat "i=" (itoa i)))) (T nil))
  (princ (getvar "CMDECHO"))
  (princ (findfile "subset.lsp"))
  (command "LINE" '(0 0) '(1 1) "")
  (princ (fact 5))
  (princ))
;| a block comment
over lines |;
