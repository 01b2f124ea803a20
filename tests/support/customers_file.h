#pragma once
// An interchange file of `count` new customers whose keys are not their numbers (the kit numbers
// them): keys "<keyPrefix>1" ..., names "<namePrefix> 1" ....

#include <string>

namespace tv::test {

inline std::string CustomersFile(const std::string& keyPrefix, const std::string& namePrefix, int count) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quorvel>\r\n\t<customers>\r\n";
    for (int i = 1; i <= count; ++i)
        xml += "\t\t<atKunder key=\"" + keyPrefix + std::to_string(i) + "\">\r\n\t\t\t<CUSTOMER_NAME>" +
               namePrefix + " " + std::to_string(i) + "</CUSTOMER_NAME>\r\n\t\t</atKunder>\r\n";
    return xml + "\t</customers>\r\n</quorvel>\r\n";
}

}  // namespace tv::test
