// A customer register's names put in order by a Shell sort over an array of strings (gaps 1, 4, 13,
// 40 ...), then checked and fingerprinted.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

var
  surnames, givenNames: array[0..9] of string;
  names: array of string;
  i, j, n, gap, seed, outOfOrder, fingerprint: Integer;
  name: string;
begin
  surnames[0] := 'Lindqvist'; surnames[1] := 'Berg'; surnames[2] := 'Holm'; surnames[3] := 'Sandberg';
  surnames[4] := 'Ek'; surnames[5] := 'Nyberg'; surnames[6] := 'Dahl'; surnames[7] := 'Forsberg';
  surnames[8] := 'Lund'; surnames[9] := 'Akesson';
  givenNames[0] := 'Anna'; givenNames[1] := 'Bo'; givenNames[2] := 'Cecilia'; givenNames[3] := 'David';
  givenNames[4] := 'Eva'; givenNames[5] := 'Fredrik'; givenNames[6] := 'Greta'; givenNames[7] := 'Hans';
  givenNames[8] := 'Ingrid'; givenNames[9] := 'Johan';
  n := 60000;
  SetLength(names, n);
  seed := 99;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    names[i] := surnames[seed mod 10] + ', ' + givenNames[(seed div 10) mod 10] + ' ' + IntToStr((seed div 100) mod 5000);
  end;
  gap := 1;
  while gap < n div 3 do gap := gap * 3 + 1;
  while gap > 0 do
  begin
    for i := gap to n - 1 do
    begin
      name := names[i];
      j := i;
      while j >= gap do
      begin
        if names[j - gap] <= name then Break;
        names[j] := names[j - gap];
        j := j - gap;
      end;
      names[j] := name;
    end;
    gap := gap div 3;
  end;
  outOfOrder := 0;
  fingerprint := 0;
  for i := 0 to n - 1 do
  begin
    if i > 0 then
      if names[i - 1] > names[i] then outOfOrder := outOfOrder + 1;
    fingerprint := (fingerprint * 7 + Length(names[i]) + Ord(names[i][Length(names[i])])) mod 1000003;
  end;
  Emit('out of order ' + IntToStr(outOfOrder) + ' fingerprint ' + IntToStr(fingerprint) + ' first ' + names[0] +
    ' middle ' + names[n div 2] + ' last ' + names[n - 1]);
end.
