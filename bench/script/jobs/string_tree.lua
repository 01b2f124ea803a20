local function tree(depth)
  if depth == 0 then return 'x' end
  return '(' .. tree(depth - 1) .. ',' .. tree(depth - 1) .. ')'
end
local total = 0
for i = 1, 100 do total = total + #tree(15) end
assert(total == 13106900, total)
