#pragma once
// The fonts the windows were designed in ("MS Sans Serif", "Times New Roman", "Arial" and the
// like) mapped onto installed families.

// Installs the substitutions; the windows' "MS Sans Serif" becomes the type of the whole application.
void installFontSubstitutions();
