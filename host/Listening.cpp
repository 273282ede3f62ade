#include "Listening.h"

#include "Console.h"

namespace tessark::host {

void startListening()
{
    writeOut("[editor] start listening\n");
}

void stopListening()
{
    writeOut("[editor] stop listening\n");
}

} // namespace tessark::host
