#include "media/movie.h"

#include "login/screens.h"

bool IsMoviePlaying() { return false; }
void CloseMovie() {}
// Movies cannot be played here: the screen that follows the movie opens at once.
void OpenMovieScreen(const char*, int, int) { ShowMainMenu(); }
