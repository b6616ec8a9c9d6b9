# Empty dependencies file for bouton.
# This may be replaced when dependencies are built.
