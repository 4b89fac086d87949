;; A function named C:NAME is a command; it runs host commands with (command ...).
;; run: KTN_DRAW
;; expect: drawn 1 line
(defun c:ktn_draw (/ before)
  (command "LINE" "0,0" "10,0" "")
  (command "LINE" '(0 5) '(10 5) "")
  (princ "drawn 1 line")
  (princ))
