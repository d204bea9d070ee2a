// track subsystem
