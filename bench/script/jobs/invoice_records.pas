// Invoices as records holding records: a customer with an address, a fixed array of line records,
// made by functions that return records, filled through var parameters, read through const ones,
// and sorted by swapping whole invoices.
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

type
  TAddress = record
    Street: string;
    Zip: Integer;
  end;
  TCustomer = record
    Id: Integer;
    Name: string;
    Address: TAddress;
  end;
  TLine = record
    Qty, Price: Integer;
    Code: string;
  end;
  TInvoice = record
    Customer: TCustomer;
    Lines: array[0..5] of TLine;
    Count: Integer;
  end;
  TTotals = record
    Net, Vat, Lines: Integer;
  end;

const
  InvoiceCount = 150;

var
  Invoices: array[0..InvoiceCount - 1] of TInvoice;
  Keys: array[0..InvoiceCount - 1] of Integer;

function MakeCustomer(id: Integer): TCustomer;
begin
  Result.Id := id;
  Result.Name := 'Kund ' + IntToStr(id);
  Result.Address.Street := 'Storgatan ' + IntToStr(id mod 97);
  Result.Address.Zip := 10000 + (id * 37) mod 89999;
end;

procedure AddLine(var inv: TInvoice; qty, price: Integer; const code: string);
begin
  inv.Lines[inv.Count].Qty := qty;
  inv.Lines[inv.Count].Price := price;
  inv.Lines[inv.Count].Code := code;
  inv.Count := inv.Count + 1;
end;

function TotalsOf(const inv: TInvoice): TTotals;
var
  i: Integer;
begin
  Result.Net := 0;
  Result.Lines := inv.Count;
  for i := 0 to inv.Count - 1 do
    Result.Net := Result.Net + inv.Lines[i].Qty * inv.Lines[i].Price;
  Result.Vat := Result.Net div 4;
end;

function Added(const a, b: TTotals): TTotals;
begin
  Result.Net := (a.Net + b.Net) mod 1000000007;
  Result.Vat := (a.Vat + b.Vat) mod 1000000007;
  Result.Lines := a.Lines + b.Lines;
end;

procedure SwapInvoices(var a, b: TInvoice);
var
  t: TInvoice;
begin
  t := a;
  a := b;
  b := t;
end;

// Insertion sort on the net total, then the customer's number.
procedure SortInvoices;
var
  i, j, k: Integer;
begin
  for i := 0 to InvoiceCount - 1 do
    Keys[i] := TotalsOf(Invoices[i]).Net * 1000 + Invoices[i].Customer.Id mod 1000;
  for i := 1 to InvoiceCount - 1 do
  begin
    j := i;
    while j > 0 do
    begin
      if Keys[j - 1] <= Keys[j] then Break;
      SwapInvoices(Invoices[j - 1], Invoices[j]);
      k := Keys[j];
      Keys[j] := Keys[j - 1];
      Keys[j - 1] := k;
      j := j - 1;
    end;
  end;
end;

var
  blank: TInvoice;
  sum, t: TTotals;
  pass, i, n, seed, zips: Integer;
  first: string;
begin
  blank.Count := 0;
  sum.Net := 0;
  sum.Vat := 0;
  sum.Lines := 0;
  zips := 0;
  seed := 5;
  for pass := 1 to 40 do
  begin
    for i := 0 to InvoiceCount - 1 do
    begin
      Invoices[i] := blank;
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      Invoices[i].Customer := MakeCustomer(1 + (seed shr 6) mod 5000);
      for n := 1 to 1 + (seed shr 3) mod 6 do
        AddLine(Invoices[i], n + (seed shr 9) mod 7, 100 + (seed shr (n + 2)) mod 5000, 'A' + IntToStr(n));
    end;
    SortInvoices;
    for i := 0 to InvoiceCount - 1 do
    begin
      t := TotalsOf(Invoices[i]);
      sum := Added(sum, t);
      zips := (zips + Invoices[i].Customer.Address.Zip * (i + 1)) mod 1000000007;
    end;
    first := Invoices[0].Customer.Name + ' ' + Invoices[0].Customer.Address.Street + ' ' +
      Invoices[InvoiceCount - 1].Lines[0].Code;
  end;
  Emit('net ' + IntToStr(sum.Net) + ' vat ' + IntToStr(sum.Vat) + ' lines ' + IntToStr(sum.Lines) + ' zips ' +
    IntToStr(zips) + ' ' + first);
end.
