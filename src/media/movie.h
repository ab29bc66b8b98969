// Movies and the movie screen.
#pragma once

bool IsMoviePlaying();
void CloseMovie();
// Opens the movie screen for the file; nextStep and flags say what follows the movie.
void OpenMovieScreen(const char* fileName, int nextStep, int flags);
