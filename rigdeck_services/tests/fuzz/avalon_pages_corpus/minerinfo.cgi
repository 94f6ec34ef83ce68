minerinfoCallback({"version":"21042001_4ec6bb0_61407fa","mac":"e0:a5:09:10:2b:7c", "ipv4":"10.16.4.21", "hwtype":"AvalonMiner 1246", "sys_status":"1", });
