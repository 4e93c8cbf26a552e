/*
 * Builds the tool's request from a window's environment and fills an empty BinDir or archive path
 * from the company's section of the settings file. The window's values are used first, and the
 * settings file is the fallback.
 */
#include "query_tool/QueryToolOpening.h"

#include "environment/TTabXForm.h"
#include "query_tool/QuandorSettings.h"

namespace brivalo::query_tool {

QueryToolRequest requestFromEnvironment(environment::TTabXForm& environment, const QString& table) {
    QueryToolRequest request;
    request.connectionString = environment.IBDatabase1().connectionString();
    request.connection.password = environment.host().administratorPassword;
    request.tableName = table;
    request.binDir = environment.GetV("BinDir");
    request.user = environment.GetNumUser();
    request.company = environment.GetDitta();
    request.archivePath = environment.GetV("Archivio");
    request.hostFolder = environment.host().hostFolder;
    return request;
}

QueryToolRequest withSettingsFallbacks(QueryToolRequest request) {
    // With both paths given, the settings file is not read at all.
    if (!request.binDir.isEmpty() && !request.archivePath.isEmpty())
        return request;
    const QuandorSettings settings(request.hostFolder, request.company);
    if (request.binDir.isEmpty())
        request.binDir = settings.value(QuandorSettings::kBinDir, kSettingsDefaultFolder);
    if (request.archivePath.isEmpty())
        request.archivePath = settings.value(QuandorSettings::kWorkFolder, kSettingsDefaultFolder);
    return request;
}

} // namespace brivalo::query_tool
