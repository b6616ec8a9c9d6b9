file(REMOVE_RECURSE
  "libbouton.a"
)
