#pragma once
// Maps the font names that screens and reports use to installed fonts.
void installFontSubstitutions();
