;; System variables read and set; a point variable is a list of reals.
;; expect: echo=0 layer=0 cmd=KTN_VARS (0.0 0.0 0.0)
;; run: KTN_VARS
(defun c:ktn_vars ()
  (setvar "CMDECHO" 0)
  (princ (strcat "echo=" (itoa (getvar "CMDECHO"))))
  (princ (strcat " layer=" (getvar "CLAYER")))
  (princ (strcat " cmd=" (getvar "CMDNAMES") " "))
  (princ (getvar "INSBASE"))
  (setvar "CMDECHO" 1)
  (princ))
