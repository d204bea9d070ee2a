// game subsystem
