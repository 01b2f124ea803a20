// Payments matched to invoices: for each invoice amount, the combinations of open payments that sum
// to it exactly, found by a recursive search that prunes on the sums of the payments left; the
// payments first sorted, largest first, by a quicksort that recurses on its smaller part.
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
  Payments, Suffix: array of Integer;
  Swaps, Found, Visited, Fewest, Count: Integer;

procedure Swap(i, j: Integer);
var
  t: Integer;
begin
  t := Payments[i];
  Payments[i] := Payments[j];
  Payments[j] := t;
  Swaps := Swaps + 1;
end;

procedure Sort(lo, hi: Integer);
var
  i, j, pivot: Integer;
begin
  while lo < hi do
  begin
    pivot := Payments[(lo + hi) div 2];
    i := lo;
    j := hi;
    repeat
      while Payments[i] > pivot do i := i + 1;
      while Payments[j] < pivot do j := j - 1;
      if i <= j then
      begin
        Swap(i, j);
        i := i + 1;
        j := j - 1;
      end;
    until i > j;
    if j - lo < hi - i then
    begin
      Sort(lo, j);
      lo := i;
    end
    else
    begin
      Sort(i, hi);
      hi := j;
    end;
  end;
end;

procedure Search(from, remaining, taken: Integer);
var
  i: Integer;
begin
  Visited := Visited + 1;
  if remaining = 0 then
  begin
    Found := Found + 1;
    if taken < Fewest then Fewest := taken;
    Exit;
  end;
  for i := from to Count - 1 do
  begin
    if Suffix[i] < remaining then Exit;
    if Payments[i] <= remaining then Search(i + 1, remaining - Payments[i], taken + 1);
  end;
end;

// The number of sets of payments that sum to target (Fewest: the fewest payments in one).
function Matches(target: Integer): Integer;
var
  i: Integer;
begin
  Suffix[Count] := 0;
  for i := Count - 1 downto 0 do Suffix[i] := Suffix[i + 1] + Payments[i];
  Found := 0;
  Visited := 0;
  Fewest := Count + 1;
  Search(0, target, 0);
  Result := Found * 1000 + Visited mod 1000;
end;

var
  invoice, seed, total, fewSum, i: Integer;
begin
  Count := 22;
  SetLength(Payments, Count);
  SetLength(Suffix, Count + 1);
  seed := 31;
  total := 0;
  fewSum := 0;
  Swaps := 0;
  for invoice := 1 to 60 do
  begin
    for i := 0 to Count - 1 do
    begin
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      Payments[i] := 100 + ((seed shr 7) mod 40) * 25;
    end;
    Sort(0, Count - 1);
    total := (total + Matches(3000 + (invoice mod 7) * 250)) mod 1000000007;
    fewSum := fewSum + Fewest;
  end;
  Emit('matches ' + IntToStr(total) + ' fewest ' + IntToStr(fewSum) + ' swaps ' + IntToStr(Swaps) + ' largest ' +
    IntToStr(Payments[0]));
end.
