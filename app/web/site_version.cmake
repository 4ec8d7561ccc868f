# Writes the site's service worker, named for this build by the contents of
# the files it keeps, so that any change of any of them is a new cache.
# cmake -DSITE=dir -DTEMPLATE=file -P site_version.cmake
set(files index.html varnoth.js varnoth.wasm planner_worker.js planner.js
          planner.wasm varnoth.ico
          varnoth.webmanifest icon-192.png icon-512.png)
set(sums "")
set(SITE_FILES "'./'")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} sum)
  string(APPEND sums "${file} ${sum}\n")
  string(APPEND SITE_FILES ", '${file}'")
endforeach()
foreach(optional classxp.txt cvalue.txt beastlvl.txt)
  if(EXISTS ${SITE}/${optional})
    file(SHA256 ${SITE}/${optional} sum)
    string(APPEND sums "${optional} ${sum}\n")
  endif()
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/service_worker.js @ONLY)
