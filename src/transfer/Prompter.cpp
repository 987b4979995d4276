/*
 * Looks up a numbered text and passes it with its number to the prompter's own showMessage.
 */
#include "transfer/Prompter.h"

#include "platform/StringTable.h"

namespace kivo {

void Prompter::showNumbered(int number, Style style) { showMessage(number, StringTable::Process().Format(number), style); }

} // namespace kivo
