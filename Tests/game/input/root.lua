-- The actions, made once while the root member loads.
t0001 = { 1, "root" }

pad = VkgInputDevIdGet("pad", 0)
go = VkgInputActionCreate("go")
VkgInputActionDevCtrlAdd(go, pad, VkgInputDevCtrlIdGet(pad, "a"))
VkgInputActionDevCtrlAdd(go, pad, VkgInputDevCtrlIdGet(pad, "stick_l_r"))
menu = VkgInputActionCreate("menu")
VkgInputActionDevCtrlAdd(menu, pad, VkgInputDevCtrlIdGet(pad, "dpad_d"))
VkgInputActionRepeatHzSet(menu, 4)
out = VkgFileIoOpen("actions.txt", "w")
frame = 0
