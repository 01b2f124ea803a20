-- A customer register's names put in order by a Shell sort over an array of strings (gaps 1, 4, 13,
-- 40 ...), then checked and fingerprinted.
local surnames = {[0] = 'Lindqvist', 'Berg', 'Holm', 'Sandberg', 'Ek', 'Nyberg', 'Dahl', 'Forsberg', 'Lund',
  'Akesson'}
local givenNames = {[0] = 'Anna', 'Bo', 'Cecilia', 'David', 'Eva', 'Fredrik', 'Greta', 'Hans', 'Ingrid', 'Johan'}
local n = 60000
local names = {}
local seed = 99
for i = 0, n - 1 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  names[i] = surnames[seed % 10] .. ', ' .. givenNames[(seed // 10) % 10] .. ' ' .. ((seed // 100) % 5000)
end
local gap = 1
while gap < n // 3 do gap = gap * 3 + 1 end
while gap > 0 do
  for i = gap, n - 1 do
    local name = names[i]
    local j = i
    while j >= gap do
      if names[j - gap] <= name then break end
      names[j] = names[j - gap]
      j = j - gap
    end
    names[j] = name
  end
  gap = gap // 3
end
local outOfOrder, fingerprint = 0, 0
for i = 0, n - 1 do
  if i > 0 and names[i - 1] > names[i] then outOfOrder = outOfOrder + 1 end
  fingerprint = (fingerprint * 7 + #names[i] + names[i]:byte(#names[i])) % 1000003
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('out of order %d fingerprint %d first %s middle %s last %s\n', outOfOrder, fingerprint,
  names[0], names[n // 2], names[n - 1]))
f:close()
