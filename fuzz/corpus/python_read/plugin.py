menuGroup = 'Borg Ships'
Foundation.ShipDef.X = Foundation.BorgShipDef(a, b, {'iconName': 'X'})
# Foundation.ShipDef.X.hasTGLName = 1
