// bike subsystem
