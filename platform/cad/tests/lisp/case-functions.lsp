;; Functions: arguments and locals are bound while the function runs and given back after;
;; a function may call itself.
;; expect: 120 inside:local outside:global a=10
(defun fact (n) (if (<= n 1) 1 (* n (fact (1- n)))))
(princ (fact 5))
(setq v "global" a 10)
(defun show (/ v) (setq v "local") (princ (strcat " inside:" v)))
(show)
(princ (strcat " outside:" v))
(defun twice (a) (* a 2))
(twice 3)
(princ (strcat " a=" (itoa a)))
