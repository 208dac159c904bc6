#!/usr/bin/env bash
# Renames the test files to the one scheme of the tree, <Subject>Test.cpp
# (as tests/engine and tests/tools already are): tests/app/test_view_form.cpp
# becomes ViewFormTest.cpp, tests/presentation/TestWorld.cpp WorldTest.cpp,
# the helper header test_view_panel.h ViewPanel.h and the X server script
# XServerTest.sh. Updates the CMake lists, the includes of the generated
# .moc files and of the helper header. Run once from the top of the tree on
# a clean checkout; commit the result on its own.
set -euo pipefail
cd "$(dirname "$0")/.."

camel() { # view_form -> ViewForm
  local out="" part
  IFS=_ read -ra parts <<<"$1"
  for part in "${parts[@]}"; do out+="${part^}"; done
  printf '%s' "$out"
}

rename() { # FROM TO: the file, its .moc include and every mention in the folder
  local from=$1 to=$2 dir
  dir=$(dirname "$from")
  git mv "$from" "$to"
  local old new
  old=$(basename "${from%.*}")
  new=$(basename "${to%.*}")
  sed -i "s/\"$old\.moc\"/\"$new.moc\"/" "$to"
  sed -i "s/\b$old\.\(cpp\|h\|sh\)\b/$new.\1/g; s/\b$old)/$new)/g" "$dir/CMakeLists.txt"
}

for f in tests/app/test_*.cpp; do
  stem=$(basename "$f" .cpp)
  rename "$f" "tests/app/$(camel "${stem#test_}")Test.cpp"
done
for f in tests/presentation/Test*.cpp; do
  stem=$(basename "$f" .cpp)
  rename "$f" "tests/presentation/${stem#Test}Test.cpp"
done

git mv tests/app/test_view_panel.h tests/app/ViewPanel.h
sed -i 's/"test_view_panel\.h"/"ViewPanel.h"/' tests/app/*.cpp
git mv tests/app/x_server_test.sh tests/app/XServerTest.sh
sed -i 's/x_server_test/XServerTest/g' tests/app/XServerTest.sh tests/app/CMakeLists.txt

git status --short
