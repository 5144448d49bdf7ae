// ovrin-picture-decoder: Ovrin starts it and speaks to it on descriptor 3; see PictureDecoderProgram.
#include "pictures/PictureDecoderProgram.h"

int main() { ovrin::PictureDecoderProgram::run(); }
