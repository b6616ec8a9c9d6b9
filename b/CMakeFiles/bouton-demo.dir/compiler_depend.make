# Empty compiler generated dependencies file for bouton-demo.
# This may be replaced when dependencies are built.
