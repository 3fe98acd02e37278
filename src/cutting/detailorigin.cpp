#include "cutting/detailorigin.h"

#include "cutting/detail.h"

namespace lamira {

std::string labelId(const Detail &detail)
{
    if (!detail.Origin)
        return {};
    return std::to_string(detail.Origin->OrderNumber) + '-' + std::to_string(detail.Origin->Row) +
           '-' + std::to_string(detail.Copy);
}

} // namespace lamira
