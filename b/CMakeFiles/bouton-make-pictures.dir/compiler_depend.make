# Empty compiler generated dependencies file for bouton-make-pictures.
# This may be replaced when dependencies are built.
