;; Whole numbers stay whole; one real makes the result real.
;; expect: [3] [3] [3.5] [3.0] [-5] [8] [2.5e+10] [T] [nil]
(princ (strcat "[" (itoa (+ 1 2)) "] "))
(princ "[") (princ (/ 7 2)) (princ "] ")
(princ "[") (princ (/ 7 2.0)) (princ "] ")
(princ "[") (princ (* 2 1.5)) (princ "] ")
(princ "[") (princ (- 5)) (princ "] ")
(princ "[") (princ (1+ (1- 8))) (princ "] ")
(princ "[") (princ 25000000000) (princ "] ")
(princ "[") (princ (<= 1 2 2.0 3)) (princ "] ")
(princ "[") (princ (> 1 2)) (princ "]")
