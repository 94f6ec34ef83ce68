minerinfoCallback({"version":"20090401_fb963dc_1236943", "hwtype":"AvalonMiner 1047", "sys_status":"1", });
