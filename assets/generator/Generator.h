// The parts of the program folder that the generator writes.
#pragma once

namespace assetgen {

class Output;

void writeBitmaps(Output& out);
void writeVideo(Output& out);
void writeSounds(Output& out);
void writeCharacter(Output& out);

} // namespace assetgen
