(defun c:KtnWall (/ p) (command "LINE" p))
(DEFUN C:算量 () (princ))
(defun helper (x) x)
