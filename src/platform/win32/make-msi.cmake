# Makes the installer with wixl, then gives it what wixl does not: the program's file
# version in the File table (so that Windows Installer compares versions, not
# hashes, when it replaces it), and the same bytes for the same files: wixl draws
# the package code at random and stamps the summary with the time it runs, so both
# are put right after it. The package code follows the files; the date is the
# build's.
#   cmake -DWIXL=... -DMSIBUILD=... -DWXS=... -DMSI=... -DEPOCH=... -DVERSION=... -DUPGRADE_CODE=...
#         -P make-msi.cmake
# run in the folder of the installer's files.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${WIXL} --arch x86 -o ${MSI} ${WXS} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MSIBUILD} ${MSI}
  -q "UPDATE `File` SET `Version` = '${VERSION}.0' WHERE `File` = 'cubewhirl.exe'"
  -q "DELETE FROM `MsiFileHash` WHERE `File_` = 'cubewhirl.exe'" COMMAND_ERROR_IS_FATAL ANY)

set(contents "${VERSION}")
foreach(file IN ITEMS ${WXS} cubewhirl.exe LICENSE.txt README.txt cubewhirl.ico)
  file(SHA256 ${file} hash)
  string(APPEND contents " ${hash}")
endforeach()
string(UUID package_code NAMESPACE ${UPGRADE_CODE} NAME "${contents}" TYPE SHA1 UPPER)

# The summary's revision number (the package code, a 38-character string) and its
# two dates (creation and last save, as FILETIMEs), which wixl writes one after the
# other. perl is part of every Debian system.
execute_process(COMMAND ${CMAKE_COMMAND} -E env CODE=${package_code} EPOCH=${EPOCH} perl -0777 -i -pe [=[
  my $time = pack("Q<", ($ENV{EPOCH} + 11644473600) * 10000000);
  my $n = s/\x1e\0\0\0\x27\0\0\0\{[0-9A-F-]{36}\}\0\0\@\0\0\0.{8}\@\0\0\0.{8}/
            "\x1e\0\0\0\x27\0\0\0{$ENV{CODE}}\0\0\@\0\0\0$time\@\0\0\0$time"/gse;
  die "the installer's summary is not laid out as wixl 0.101 writes it\n" unless $n == 1;
]=] ${MSI} COMMAND_ERROR_IS_FATAL ANY)
