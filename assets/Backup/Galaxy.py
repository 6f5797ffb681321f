###############################################################################
#  Galaxy.py
#
#  A ship script made from the Vantrel template: where the ship's models and
#  hardpoint script are, and how the game loads the models. Point the paths
#  at the mod's own files when they lie elsewhere.
###############################################################################
import App

def GetShipStats():
	kShipStats = {
		"FilenameHigh": "data/Models/Ships/Galaxy/Galaxy.nif",
		"FilenameMed": "data/Models/Ships/Galaxy/Galaxy.nif",
		"FilenameLow": "data/Models/Ships/Galaxy/Galaxy.nif",
		"Name": "Galaxy",
		"HardpointFile": "Galaxy",
		"Species": App.SPECIES_GALAXY,
	}
	return kShipStats

def LoadModel(bPreLoad = 0):
	pStats = GetShipStats()
	if App.g_kLODModelManager.Contains(pStats["Name"]):
		return
	# Model file, pick leaf size, switch-out distance, surface and internal
	# damage resolution, burn and hole values, glow and specular markers.
	pLODModel = App.g_kLODModelManager.Create(pStats["Name"])
	pLODModel.AddLOD(pStats["FilenameHigh"], 10, 250.0, 15.0, 15.0, 350, 800, "_glow", None, "_specular")
	pLODModel.AddLOD(pStats["FilenameMed"], 10, 500.0, 15.0, 15.0, 350, 800, "_glow", None, None)
	pLODModel.AddLOD(pStats["FilenameLow"], 10, 900.0, 15.0, 30.0, 350, 800, "_glow", None, None)
	if bPreLoad == 0:
		pLODModel.Load()
	else:
		pLODModel.LoadIncremental()

def PreLoadModel():
	LoadModel(1)
