;; The suite's LISP start file. The start-up loader (Kickoff.arx) loads it from the install
;; folder's sys folder in every session and runs the command it defines, ktn_initmenu, before it
;; loads the suite's applications.
(defun c:ktn_initmenu ()
  (princ "\nKestran 菜单已初始化.")
  (princ))
