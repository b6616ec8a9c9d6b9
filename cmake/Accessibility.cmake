# Accessibility: the notification interface of the buttons' model, the
# accessible names, the accessible tree that observes the model, and the
# platform's bridge to assistive technologies.
target_sources(bouton PRIVATE
  button/modele.cpp
  button/accessible.cpp
  button/a11y/module.cpp
  button/a11y/tree.cpp
  button/a11y/none.cpp)
