// foundation subsystem
