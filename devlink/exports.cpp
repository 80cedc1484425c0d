// libdevlink: the natives live in devlink_core, linked in whole.
