INSERT:read from my-dir
STOP:
