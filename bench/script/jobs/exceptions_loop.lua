-- Errors raised and caught in a loop, with a clean-up part around each step.
local function checked(i)
  if i % 7 == 0 then error('bad ' .. tostring(i), 0) end
  return i % 13
end
local good, failed, cleanups, sum = 0, 0, 0, 0
for i = 1, 1200000 do
  local ok, r = pcall(checked, i)
  cleanups = cleanups + 1
  if ok then
    sum = sum + r
    good = good + 1
  else
    failed = failed + 1
    sum = sum + #r
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('good %d failed %d cleanups %d sum %d\n', good, failed, cleanups, sum))
f:close()
