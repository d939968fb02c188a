INSERT:read from the library directory
STOP:
