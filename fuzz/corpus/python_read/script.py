kStats = {
	"FilenameHigh": "data/Models/Ships/X/X.nif",
	"Name": u"X\u00e9", # c
	"HardpointFile": r"x\y",
}
