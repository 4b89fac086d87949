(defun c:CN () (princ "жпнд"))
