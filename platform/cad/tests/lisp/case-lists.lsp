;; Lists: made, taken apart, walked; a quoted list is not evaluated.
;; expect: (1 "two" 3.0) 1 ("two" 3.0) "two" 3 (0 1 two 3.0 X Y) (Y X) 3 2 1 (B C) nil
(setq l (list 1 "two" 3.0))
(prin1 l) (princ " ")
(prin1 (car l)) (princ " ")
(prin1 (cdr l)) (princ " ")
(prin1 (nth 1 l)) (princ " ")
(prin1 (length l)) (princ " ")
(princ (append (cons 0 l) '(x y))) (princ " ")
(princ (reverse '(x y))) (princ " ")
(foreach n (reverse '(1 2 3)) (princ n) (princ " "))
(princ (member 'b '(a b c))) (princ " ")
(princ (member 'z '(a b c)))
