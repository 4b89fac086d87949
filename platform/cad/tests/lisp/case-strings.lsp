;; Strings: joined, measured, cut, cased, quoted back; Chinese text stays whole.
;; expect: <支持路径;sys> 8 [abc] ABC-中文 "a\"b\\c" 42 2.5
(setq s (strcat "支持路径" ";" "sys"))
(princ (strcat "<" s "> "))
(princ (strlen s))
(princ (strcat " [" (substr "xxabcyy" 3 3) "] "))
(princ (strcase "abc-中文"))
(princ " ")
(prin1 "a\"b\\c")
(princ " ")
(princ (+ (atoi "40") 2))
(princ " ")
(princ (atof "2.5"))
