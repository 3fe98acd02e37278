// libFuzzer target: the order file reader on arbitrary bytes. It must
// refuse or read, never read past the input; what it reads must survive
// writing and reading again.
#include "order_file/orderfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    lamira::OrderFile order;
    try {
        order = lamira::readOrderFile(bytes);
    } catch (const lamira::OrderFileError &) {
        return 0;
    }
    QStringList changes;
    const QByteArray written = lamira::writeOrderFile(order, &changes);
    if (!changes.isEmpty())
        return 0; // a field filled to its end comes back shortened
    lamira::OrderFile again = lamira::readOrderFile(written);
    order.status = again.status; // written as the constant
    if (!(again == order))
        std::abort();
    return 0;
}
