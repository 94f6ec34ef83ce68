CgLogCallback({"cglog":"{'STATUS':[{'STATUS':'S','When':168,'Code':11,'Msg':'Summary','Description':'cgminer 4.11.1'}],'SUMMARY':[{'Elapsed':155,'MHS av':25536751.74,'MHS 1m':28134393.97}"});
