# Empty compiler generated dependencies file for bouton-snapshot.
# This may be replaced when dependencies are built.
